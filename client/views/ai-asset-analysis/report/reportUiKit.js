// The UI-kit components the report draws, imported one by one with their styles. Installing a
// component that the start-up already registered is harmless.
import Vue from 'vue'
import Button from 'ant-design-vue/es/button'
import Descriptions from 'ant-design-vue/es/descriptions'
import Dropdown from 'ant-design-vue/es/dropdown'
import Icon from 'ant-design-vue/es/icon'
import Menu from 'ant-design-vue/es/menu'
import Progress from 'ant-design-vue/es/progress'
import Result from 'ant-design-vue/es/result'
import Select from 'ant-design-vue/es/select'
import Tag from 'ant-design-vue/es/tag'
import 'ant-design-vue/es/button/style'
import 'ant-design-vue/es/descriptions/style'
import 'ant-design-vue/es/dropdown/style'
import 'ant-design-vue/es/menu/style'
import 'ant-design-vue/es/progress/style'
import 'ant-design-vue/es/result/style'
import 'ant-design-vue/es/select/style'
import 'ant-design-vue/es/tag/style'

;[Button, Descriptions, Dropdown, Icon, Menu, Progress, Result, Select, Tag].forEach((c) => Vue.use(c))
