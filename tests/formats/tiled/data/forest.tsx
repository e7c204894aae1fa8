<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="Forest" tilewidth="16" tileheight="16" tilecount="196" columns="14">
 <properties>
  <property name="vorin-tileset" value="foreground"/>
 </properties>
 <image source="forest.png" width="224" height="224"/>
</tileset>
